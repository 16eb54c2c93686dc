#include "run.h"

int main(int argc, char** argv) { return velmora_lib::run(argc, argv); }
