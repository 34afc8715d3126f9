// Entry point of the modeller.
#include <cstdio>

int main(int argc, char **argv)
{
    printf("zorv: the model core is built; the user interface comes next.\n");
    return 0;
}
