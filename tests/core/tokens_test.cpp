// The in-place tokenizer of the native reader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/tokens.h"

namespace {

struct tokenized {
    int answer;
    int count;
    std::vector<std::string> tokens;
};

// Runs the tokenizer on a copy of text in a buffer exactly as long as the
// text, so that ASan sees any read or write past its end.
tokenized tokenize(const std::string &text, int max = 30)
{
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    char *tok[64];
    tokenized out;
    out.count = -7;
    out.answer = zv_get_tokens(buf.data(), &out.count, tok, max);
    for (int i = 0; i < out.count && i < 64; i++)
        out.tokens.push_back(tok[i]);
    return out;
}

using strings = std::vector<std::string>;

struct token_case {
    const char *text;
    strings tokens;
};

TEST(Tokens, SplitsWordsAndQuotedText)
{
    const token_case cases[] = {
        {"", {}},
        {" \t\r\n", {}},
        {"VERTEX 1 2 3", {"VERTEX", "1", "2", "3"}},
        {"  a\t\tb  \r\n", {"a", "b"}},
        {"name \"two words\" x", {"name", "two words", "x"}},
        {"\"\"", {""}},
        {"\"a\\\"b\" c", {"a\"b", "c"}},           // escaped quote
        {"\"back\\\\slash\"", {"back\\slash"}},     // escaped backslash
        {"\"un ended", {"un ended"}},               // ends at the end of text
        {"\"to the line end\nnext", {"to the line end", "next"}},
        {"\"cr\rafter", {"cr", "after"}},
        {"\"trailing\\", {"trailing"}},              // a backslash as the last character
        {"\"a\"b", {"a", "b"}},                      // the quote ends the token
        {"plain\"quote", {"plain\"quote"}},          // quotes only matter at a token start
    };
    for (const auto &c : cases) {
        tokenized t = tokenize(c.text);
        EXPECT_EQ(t.answer, (int)c.tokens.size()) << c.text;
        EXPECT_EQ(t.count, (int)c.tokens.size()) << c.text;
        EXPECT_EQ(t.tokens, c.tokens) << c.text;
    }
}

TEST(Tokens, TokensPointIntoTheLine)
{
    char line[] = "ab \"c d\"";
    char *tok[4];
    int count = 0;
    ASSERT_EQ(zv_get_tokens(line, &count, tok, 4), 2);
    EXPECT_EQ(tok[0], line);
    EXPECT_EQ(tok[1], line + 4);
    EXPECT_EQ(line[2], '\0');
}

TEST(Tokens, MoreThanMaxIsRefused)
{
    tokenized exact = tokenize("a b c", 3);
    EXPECT_EQ(exact.answer, 3);
    EXPECT_EQ(exact.count, 3);

    // Trailing blanks after the last allowed token are not another token.
    EXPECT_EQ(tokenize("a b c  \n", 3).answer, 3);

    tokenized over = tokenize("a b c d e", 3);
    EXPECT_EQ(over.answer, -1);
    EXPECT_EQ(over.count, 3);
    EXPECT_EQ(over.tokens, (strings{"a", "b", "c"}));

    tokenized none = tokenize("a", 0);
    EXPECT_EQ(none.answer, -1);
    EXPECT_EQ(none.count, 0);
}

TEST(Tokens, NeverWritesPastTheTokensArray)
{
    // Thirty-one words into the readers' thirty slots: the guard slot stays.
    std::string text;
    for (int i = 0; i < 31; i++)
        text += "w" + std::to_string(i) + " ";
    std::vector<char> buf(text.begin(), text.end());
    buf.push_back('\0');
    char *tok[31];
    char guard;
    tok[30] = &guard;
    int count = 0;
    EXPECT_EQ(zv_get_tokens(buf.data(), &count, tok, 30), -1);
    EXPECT_EQ(count, 30);
    EXPECT_EQ(tok[30], &guard);
    EXPECT_STREQ(tok[29], "w29");
}

}  // namespace
