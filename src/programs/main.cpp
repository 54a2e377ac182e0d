/*
 * Hands the command line to Application::Main and exits with its result.
 */
#include "platform/app/Application.h"

int main(int argc, char** argv) {
  return Application::Main(argc, argv);
}
