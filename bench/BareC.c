/* The yardstick for the command-line tool's start-up: a C program that prints
   one line, no C++ runtime and no libraries beyond libc. */
#include <stdio.h>

int main(void) {
  puts("3500");
  return 0;
}
