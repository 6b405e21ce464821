// The game's entry point. The window, scene wiring and options arrive with the SDL backend.
int main() { return 0; }
