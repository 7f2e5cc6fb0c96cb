// A program that does nothing: it exists to carry the version information
// that corvane_add_version_info gives it, for the version reader's tests.
int main() { return 0; }
