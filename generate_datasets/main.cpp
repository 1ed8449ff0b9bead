/*
 * Hands generation_driver to rt::run_program under the name generate_datasets.
 */
#include "generate_datasets/generation_driver.h"
#include "runtime/program.h"

int main() { return rt::run_program("generate_datasets", generate_datasets::generation_driver); }
