/*
 * Hands postprocess_driver to rt::run_program under the name postprocess_datasets.
 */
#include "postprocess_datasets/postprocess_driver.h"
#include "runtime/program.h"

int main() { return rt::run_program("postprocess_datasets", postprocess_datasets::postprocess_driver); }
