// The same line from a fully static program: the start without a dynamic
// loader, where the C library allows one.
#include <cstdio>

int main() { std::puts("one line from a static program"); }
