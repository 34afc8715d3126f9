// Start-up: the modelling operations handed to the views' mouse and key
// tools.
#pragma once

// Fills the views' table of tool operations (view/tool_ops.h).
void install_tool_operations();
