#pragma once

namespace tabulon {

// Starts the program over, once, with the C library told to ask for huge pages for
// what it allocates. Text documents of hundreds of thousands of lines are millions
// of small allocations that the library only places; in small pages, every walk
// over them misses the address cache and every fresh page faults on its own.
// Called first thing in main with main's argv. Returns (without starting over) when
// the user set the library's tunables already, when this is the started-over run,
// or when starting over fails; the started-over run puts the environment back as
// it was, so that programs it starts get what the user gave.
void PreferHugePages(char** argv);

}  // namespace tabulon
