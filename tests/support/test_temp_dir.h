// Each test process keeps everything it writes in one directory of its own,
// made before the first test and removed when the process ends; the game's
// file helpers refuse any write outside it, whatever name a test types.
#pragma once

#include <string>

// The process's directory, without a trailing "/".
const std::string& test_temp_root();
// A fresh directory inside it, named after the tag; without a trailing "/".
std::string make_test_temp_dir(const std::string& tag);
