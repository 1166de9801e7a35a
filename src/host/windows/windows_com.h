#pragma once

// Windows only, no Qt. The COM apartment of the interface thread.

// CoInitializeEx for a single-threaded apartment; its result does not matter
// to the program.
void initialiseComApartment();
void uninitialiseComApartment();
