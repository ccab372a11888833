/*
 * Starts the program through kb::Main, whose result becomes the exit code.
 */
#include "shell/Mainsub.h"

int main(int argc, char** argv)
{
    return kb::Main(argc, argv);
}
