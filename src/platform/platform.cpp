// The engine's shared library is made of its modules' static libraries, linked whole.
