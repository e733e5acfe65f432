// A program the dynamic loader cannot start once it is copied away from its shared library: it
// stands for a wheelgen whose GMP library is not installed.
int wheelgen_missing_value();

int main()
{
    return wheelgen_missing_value();
}
