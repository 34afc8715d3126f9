// The command inituv, which opens the texture-coordinate editor on an OpenGL
// widget of the scripts; the first editor of the run adds the editor's own
// commands (uv_flip, closeuv, ...).
#pragma once

void cmd_inituv(char *path);
