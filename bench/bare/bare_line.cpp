// The cost of starting any process here: a C++ program that prints one line.
#include <cstdio>

int main() { std::puts("one line from a bare program"); }
