// The program's own want-list entries for the page's script to be held to:
// each line of standard input a list of card numbers, separated by tabs, in
// the order given; each line of standard output the same list as the text
// sheet writes it ("1-4, 7, 12a, 101-104, T1-T3"). print_test.js runs the
// page's script on the same lists.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "tools/companion/want_sheet.h"

int main() {
  std::string line;
  while (std::getline(std::cin, line)) {
    std::vector<std::string> numbers;
    for (std::size_t at = 0; !line.empty() && at <= line.size();) {
      const std::size_t tab = std::min(line.find('\t', at), line.size());
      numbers.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    std::cout << stackard::companion::CardRanges(numbers) << '\n';
  }
  return 0;
}
