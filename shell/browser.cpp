// Opening a web page: the user's browser command stays shell text of their
// own choosing, while the address is always one quoted word, so nothing in
// it can run as a command.
#include "shell/browser.h"

#include <cstdlib>
#include <string>

#include "core/hooks.h"
#include "core/prefs.h"

std::string shell_quote(const std::string &word)
{
    std::string out = "'";
    for (char c : word) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string web_browser_command(const std::string &browser, const std::string &url)
{
    return browser + " " + shell_quote(url) + " &";
}

void start_web_browser(const char *url)
{
    std::string address = url ? url : "";
    const char *browser = prefs.web_browser;
    if (!browser || !*browser) {
        message_dialog("Please visit: %s\n\n(No web browser is specified in the ZORV settings. To set one, "
                       "open File->Settings and select the Advanced tab)",
                       address.c_str());
        return;
    }
    // The shell puts the browser in the background and returns at once; a
    // browser that fails is not noticed.
    int status = system(web_browser_command(browser, address).c_str());
    (void)status;
}
