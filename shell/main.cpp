// Entry point of the modeller: the start-up sequence, then the event loop.
#include "shell/startup.h"

int main(int argc, char **argv) { zorv_main(argc, argv); }
