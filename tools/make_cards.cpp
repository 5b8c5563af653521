// Writes an inventory file for trying Stackard by hand:
//   make_cards COUNT [FILE]   COUNT generated cards (default file Stackard.Dat)
//   make_cards --bytes [FILE] four cards whose fields hold every byte 0..255
// Built with the benchmarks (-DSTACKARD_BENCH=ON) as make_cards.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "store/card_record.h"
#include "support/cards.h"

namespace {

std::string EveryByteFile() {
  std::string bytes;
  for (int card = 0; card < 4; ++card) {
    stackard::CardRecord r = stackard::testing::MakeCard(stackard::testing::VariedCard(card + 1));
    auto& b = r.bytes();
    // 64 consecutive byte values into the key phrases and the comments each,
    // and a few control bytes into the short fields.
    for (int i = 0; i < 64; ++i) {
      b[152 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(card * 64 + i);
      b[226 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - (card * 64 + i));
    }
    const std::uint8_t kNasty[] = {27, '[', '2', 'J', 7, 13, 10, 8, 9, 0, 155, 127};
    for (std::size_t i = 0; i < sizeof kNasty; ++i) b[59 + i] = kNasty[i];
    b[4] = 27;
    b[5] = 'c';
    bytes.append(r.Whole());
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_cards COUNT|--bytes [FILE]\n");
    return 2;
  }
  const std::string what = argv[1];
  const std::string file = argc > 2 ? argv[2] : "Stackard.Dat";
  const std::string bytes =
      what == "--bytes" ? EveryByteFile() : stackard::testing::VariedFile(std::atoi(argv[1]));
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::perror(file.c_str());
    return 1;
  }
  return 0;
}
