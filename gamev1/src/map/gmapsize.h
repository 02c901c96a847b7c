// gmapsize.h -- whether a grid's cells fit this machine's memory, and what the game says when they do not
#pragma once

#include <cstdint>
#include <string>

// The memory this machine has, in bytes: its physical memory, or what GSetMachineMemory set.
std::uint64_t GMachineMemory();
// Makes GMachineMemory answer bytes from now on, so that a test can see the refusal of a grid that
// would fit; 0 goes back to the machine's own figure.
void GSetMachineMemory(std::uint64_t bytes);

// "A 65535 x 65535 map needs 32 GiB; this machine has 23 GiB" when the cells of a width x height grid
// need more memory than the machine has; empty when they fit. Nothing is allocated to find out.
std::string GGridTooLarge(std::uint32_t width, std::uint32_t height);

// "Not enough memory for a grid of W x H cells": the system refused cells that the machine could hold.
std::string GNoMemoryFor(std::uint32_t width, std::uint32_t height);
