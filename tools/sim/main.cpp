// halvren-sim: stands in for the programmer hardware and one chip.
int main() { return 0; }
