// The program's built-in resources are compiled into this library.
