// The program's version string, which the status texts and the files it
// writes name it by.
#pragma once

const char *get_version_string();  // "ZORV 4.0f"
