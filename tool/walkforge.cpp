#include <cstdio>

int main()
{
    std::puts("walkforge: not built yet");
    return 0;
}
