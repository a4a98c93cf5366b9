// Linked with every library of the package as a whole archive: that it links
// and runs is the test.
int main() { return 0; }
