// A shared library that the test removes from the reach of needs_missing_library.
int wheelgen_missing_value()
{
    return 7;
}
