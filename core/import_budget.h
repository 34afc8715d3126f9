// The import budget: how much model one import may make, read from the
// memory the machine has free when the import starts. Readers ask before
// they allocate for anything a file can multiply (copies of blocks, repeated
// objects, counts read from the file); past the budget the import stops,
// the user is told once, and the model stays as it was.
#pragma once

#include <string>

struct object_t;

// Records an import makes, counted by kind; each kind costs its record, its
// list cell and what the allocator adds. A material costs its palette entry
// too, and the button the interface shows for it.
struct import_counts {
    long long objects = 0;
    long long vertices = 0;
    long long surfaces = 0;
    long long corners = 0;
    long long materials = 0;
};

// a + b, each count held at a ceiling far past any budget instead of
// overflowing.
import_counts import_counts_add(const import_counts &a, const import_counts &b);
long long import_counts_bytes(const import_counts &c);
// One object's own records (not its children's).
import_counts import_counts_of(const object_t *obj);

// Working memory a reader's map from positions to vertices holds per entry:
// the key, the vertex, and the table's room to spare.
const long long IMPORT_MAP_ENTRY_BYTES = 64;

// One import. The outermost scope starts the budget and names the file and
// what the user asked for ("Import", or "Open" when the file replaces the
// model), which titles the refusal; scopes opened inside it (a scene's
// objects, a reader under the import entry) draw from the same budget.
class import_budget_scope {
public:
    explicit import_budget_scope(const char *file, const char *action = "Import");
    ~import_budget_scope();
    import_budget_scope(const import_budget_scope &) = delete;
    import_budget_scope &operator=(const import_budget_scope &) = delete;

private:
    bool outermost;
};

// Takes what the reader is about to make from the running import's budget.
// False once the budget cannot cover it: the first refusal shows one message
// naming the file and what the import had asked for when it was stopped
// (all it took, and this take: a reader that takes as it reads has counted
// only the part it read, not all the file holds), and every later take is
// refused too. Outside an import nothing is counted and the answer is true.
bool import_budget_take(const import_counts &counts);
// The same for the reader's own working memory, in bytes.
bool import_budget_take_bytes(long long bytes);
// The palette asks this before it appends a material: the palette only
// grows, so a material must be paid for before it is made. A reader that
// knows how many it will append takes them first (materials in
// import_counts), and the appends draw on those; past them each append is
// taken on its own. False once the budget is refused.
bool import_budget_take_appended_material();
// A file of this many bytes can be read within the budget; otherwise the
// import is refused with the message, before anything is read.
bool import_budget_file_fits(long long file_size);
// A take of the running import was refused.
bool import_budget_refused();
// What that refusal told the user ("" when there was none).
std::string import_budget_refusal();
// What the running import may still take, in bytes (0 outside an import).
long long import_budget_left();

// The budget of an import: a fixed number of bytes when set (tests, fuzzing),
// else half of what the machine can give: the least of the memory it has
// available, the process's address-space and data limits and its control
// group's limit, less what the process holds against each.
long long import_budget_limit();
// Sets a fixed budget in bytes; 0 goes back to the machine's.
void import_budget_set_limit(long long bytes);

// The bytes of memory the machine can give the process, from the texts of
// /proc/meminfo and the limits (-1 for none); exposed for tests.
long long import_budget_available(const std::string &meminfo, long long address_space_left, long long data_left,
                                  long long group_left);
