#include <cstdio>

int main() {
    std::puts("nivlaro-cli");
    return 0;
}
