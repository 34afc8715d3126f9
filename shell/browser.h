// Opening a web page in the user's browser.
#pragma once

#include <string>

// Handler of start_web_browser: runs the browser of the web_browser setting
// with the address as one argument of its own, in the background; without a
// setting, shows the address in a message box.
void start_web_browser(const char *url);

// The word as one shell word: single-quoted, quotes inside kept.
std::string shell_quote(const std::string &word);
// The shell text that start_web_browser runs.
std::string web_browser_command(const std::string &browser, const std::string &url);
