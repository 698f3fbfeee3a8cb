#include "app/Commands.h"

int main(int argc, char** argv) { return hr::app::Main(argc, argv); }
