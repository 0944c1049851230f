// Quillon's program file.
#include "app/shell/ProgramEntry.h"

int main(int argc, char** argv) { return QuillonMain(argc, argv); }
