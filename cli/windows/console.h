#pragma once

#include <string>
#include <vector>

// What the tool does first on Windows, before it reads an argument or writes a byte.
namespace hshield::cli {

// The arguments as UTF-8, converted once from the UTF-16 Windows hands over.
std::vector<std::string> utf8Arguments(int argc, wchar_t** argv);

// stdin, stdout and stderr carry bytes unchanged (text mode would turn "\n" into "\r\n" and stop
// reading at "\x1a"); what goes to a console through std::cout and std::cerr is written as UTF-16,
// so that any file name in a message shows as it is, whatever the console's code page.
void prepareStdio();

}  // namespace hshield::cli
