#pragma once
// Counts every allocation of the program it is linked into (it replaces the global operator
// new). Link support/AllocationCounter.cpp only into a test program of its own.

long AllocationCount();
