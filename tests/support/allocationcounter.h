#pragma once

// Every allocation of a program that links allocationcounter.cpp is counted (it replaces
// operator new), so a test or a benchmark can show that a path makes none.
long allocationCount();
