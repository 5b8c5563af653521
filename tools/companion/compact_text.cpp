/*
 * Keeps card counts and quantities per distinct text within a memory budget. A text handed to
 * TextTotals::Add goes through TextSet, and the number it gets there also indexes totals_, so the
 * two must grow and be emptied together. Once the estimated size passes the budget, Spill writes
 * what is in memory as one sorted run of a temporary file and starts again from nothing. The same
 * text can therefore sit in several runs, and its totals are complete only after ForEach has
 * merged them.
 */
#include "tools/companion/compact_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <queue>

#include "platform/fatal_error.h"
#include "tools/companion/source_file.h"

namespace stackard::companion {

std::uint32_t TextPieces::Add(std::string_view text) {
  const std::size_t size = 1 + text.size();
  // A text never straddles two pieces, so At can return one contiguous view; the tail of a full
  // piece stays unused.
  if (pieces_.empty() || pieces_.back().size() + size > kPiece) {
    // A place has 32 - 20 = 12 bits for the piece, hence at most 4096 pieces.
    if (pieces_.size() == std::size_t{1} << (32 - kPieceBits)) throw std::bad_alloc();
    pieces_.emplace_back();
    pieces_.back().reserve(kPiece);
  }
  std::string& piece = pieces_.back();
  // Piece number above, offset below: a text put 5 bytes into the second piece gets (1 << 20) | 5
  // = 1048581.
  const auto place =
      static_cast<std::uint32_t>(((pieces_.size() - 1) << kPieceBits) | piece.size());
  piece += static_cast<char>(text.size());
  piece += text;
  return place;
}

std::pair<std::uint32_t, bool> TextSet::Insert(std::string_view text) {
  const std::size_t hash = TextHash(text);
  // Equal hashes are not enough: the texts themselves are compared.
  const std::uint32_t found = index_.Find(hash, [&](std::uint32_t n) { return Text(n) == text; });
  if (found != NumberIndex::kNone) return {found, false};
  // kNone marks an empty slot in the index, so it can't also be a text's number.
  if (places_.size() == NumberIndex::kNone) throw std::bad_alloc();
  const auto number = static_cast<std::uint32_t>(places_.size());
  places_.push_back(pieces_.Add(text));
  // The index holds numbers only; when it grows, the hashes are computed again from the stored
  // texts.
  index_.Insert(number, hash, [this](std::uint32_t n) { return TextHash(Text(n)); });
  return {number, true};
}

std::uint32_t TextSet::Find(std::string_view text) const {
  return index_.Find(TextHash(text), [&](std::uint32_t n) { return Text(n) == text; });
}

std::vector<std::uint32_t> TextSet::InTextOrder() const {
  std::vector<std::uint32_t> order(places_.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  std::sort(order.begin(), order.end(),
            [this](std::uint32_t a, std::uint32_t b) { return Text(a) < Text(b); });
  return order;
}

namespace {

// pwrite may take fewer bytes than offered, so the loop goes on from what was written and retries
// after a signal.
void WriteAt(int fd, const std::string& bytes, std::uint64_t at) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(at + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw FatalError(std::string("cannot write a temporary file: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

// A record of a run: the text behind its length, then the two totals.
constexpr std::size_t kMostRecord = 1 + 255 + 2 * sizeof(long long);

// One run read back a piece at a time.
class RunReader {
 public:
  RunReader(int fd, std::uint64_t from, std::uint64_t to) : fd_(fd), at_(from), end_(to) {}
  // The next record into text, cards and quantity; false at the run's end.
  bool Next() {
    // Refilling while less than the largest record (272 bytes) is left means that a record is
    // whole in the buffer before it is parsed.
    if (pos_ + kMostRecord > buf_.size() && at_ < end_) Refill();
    if (pos_ >= buf_.size()) return false;
    const auto size = static_cast<unsigned char>(buf_[pos_]);
    text.assign(buf_, pos_ + 1, size);
    std::memcpy(&cards, buf_.data() + pos_ + 1 + size, sizeof cards);
    std::memcpy(&quantity, buf_.data() + pos_ + 1 + size + sizeof cards, sizeof quantity);
    pos_ += 1 + size + 2 * sizeof(long long);
    return true;
  }
  std::string text;
  long long cards = 0, quantity = 0;

 private:
  void Refill() {
    // The unread start of a cut-off record moves to the front, and the new bytes join it.
    buf_.erase(0, pos_);
    pos_ = 0;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(64 * 1024, end_ - at_));
    const std::size_t had = buf_.size();
    buf_.resize(had + want);
    std::size_t got = 0;
    while (got < want) {
      const ssize_t n =
          ::pread(fd_, buf_.data() + had + got, want - got, static_cast<off_t>(at_ + got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        throw FatalError(std::string("cannot read a temporary file: ") +
                         (n < 0 ? std::strerror(errno) : "it is shorter than written"));
      }
      got += static_cast<std::size_t>(n);
    }
    at_ += want;
  }
  int fd_;
  std::uint64_t at_, end_;
  std::string buf_;
  std::size_t pos_ = 0;
};

}  // namespace

TextTotals::~TextTotals() {
  if (fd_ >= 0) ::close(fd_);
}

void TextTotals::Add(std::string_view text, long long cards, long long quantity) {
  const auto [number, added] = texts_.Insert(text);
  if (added) {
    totals_.emplace_back();
    // The text, its place, its share of the table and its totals.
    used_ += 1 + text.size() + 4 + 8 + sizeof(Totals);
  }
  totals_[number].cards += cards;
  totals_[number].quantity += quantity;
  if (used_ > budget_) Spill();
}

void TextTotals::Spill() {
  if (texts_.Size() == 0) return;
  if (fd_ < 0) fd_ = OpenTemporaryFile();
  const std::uint64_t begin = size_;
  std::string out;
  for (const std::uint32_t n : texts_.InTextOrder()) {
    const std::string_view text = texts_.Text(n);
    out += static_cast<char>(text.size());
    out += text;
    out.append(reinterpret_cast<const char*>(&totals_[n].cards), sizeof(long long));
    out.append(reinterpret_cast<const char*>(&totals_[n].quantity), sizeof(long long));
    if (out.size() >= 64 * 1024) {
      WriteAt(fd_, out, size_);
      size_ += out.size();
      out.clear();
    }
  }
  WriteAt(fd_, out, size_);
  size_ += out.size();
  // Listed only once all its bytes are written: a failed write throws before this, with the texts
  // still in memory.
  runs_.emplace_back(begin, size_);
  texts_ = TextSet();
  totals_.clear();
  totals_.shrink_to_fit();
  used_ = 0;
}

void TextTotals::ForEach(const Each& each) const {
  const std::vector<std::uint32_t> order = texts_.InTextOrder();
  if (runs_.empty()) {
    for (const std::uint32_t n : order) each(texts_.Text(n), totals_[n].cards, totals_[n].quantity);
    return;
  }
  // The runs in the file and the texts still in memory, merged.
  std::vector<RunReader> readers;
  readers.reserve(runs_.size());
  for (const auto& [from, to] : runs_) readers.emplace_back(fd_, from, to);
  std::size_t in_memory = 0;  // the next of `order`
  const std::size_t memory = readers.size();
  // Sources are numbered: the runs first, then one more for the texts in memory.
  auto text_of = [&](std::size_t k) {
    return k == memory ? texts_.Text(order[in_memory]) : std::string_view(readers[k].text);
  };
  // A priority_queue puts its greatest on top, so the comparison is reversed to bring up the
  // smallest text.
  auto later = [&](std::size_t a, std::size_t b) { return text_of(b) < text_of(a); };
  std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> next(later);
  for (std::size_t k = 0; k < readers.size(); ++k) {
    if (readers[k].Next()) next.push(k);
  }
  if (!order.empty()) next.push(memory);
  std::string text;
  while (!next.empty()) {
    // A copy, because advancing a reader overwrites the text the view points to.
    text = text_of(next.top());
    long long cards = 0, quantity = 0;
    while (!next.empty() && text_of(next.top()) == text) {
      const std::size_t k = next.top();
      // Popped before it advances: the queue orders sources by their current text, which must not
      // change while they are in it.
      next.pop();
      if (k == memory) {
        cards += totals_[order[in_memory]].cards;
        quantity += totals_[order[in_memory]].quantity;
        if (++in_memory < order.size()) next.push(k);
      } else {
        cards += readers[k].cards;
        quantity += readers[k].quantity;
        if (readers[k].Next()) next.push(k);
      }
    }
    each(text, cards, quantity);
  }
}

}  // namespace stackard::companion
