// The game's shared library is made of its subsystems' static libraries, linked whole.
