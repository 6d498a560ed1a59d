#include "kestrel/resources.cpp"
