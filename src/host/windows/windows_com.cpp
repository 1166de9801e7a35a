/*
 * Enters and leaves a COM apartment; COM ties it to the calling thread, so both calls belong on
 * the same one.
 */
#include "windows/windows_com.h"

#include <objbase.h>

void initialiseComApartment()
{
    [[maybe_unused]] const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void uninitialiseComApartment()
{
    CoUninitialize();
}
