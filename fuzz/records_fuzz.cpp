// Any bytes as the data file: it opens or is refused with a FatalError,
// counts its whole records, every field view stays inside its record, and
// a compaction leaves exactly the unmarked records and no scratch file.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fatal_error.h"
#include "store/compact.h"
#include "store/inventory_file.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A directory for one input, removed with it.
struct ScratchDir {
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "stackard-fuzz-XXXXXX").string();
    Check(mkdtemp(tmpl.data()) != nullptr);
    path = tmpl;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace stackard;
  ScratchDir dir;
  const fs::path path = dir.path / kDataFileName;
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  InventoryFile file(dir.path);
  try {
    file.Open();
  } catch (const FatalError&) {
    return 0;
  }
  const int count = file.RecordCount();
  Check(count == static_cast<int>(size / kRecordSize));
  int marked = 0;
  for (const CardRecord& r : file.ReadAll()) {
    for (int f = 0; f < kFieldCount; ++f) {
      const Field field = static_cast<Field>(f);
      if (field == Field::kQuantity) {
        (void)r.Quantity();
        continue;
      }
      std::string_view text = r.Text(field);
      Check(text.size() == static_cast<std::size_t>(RecordSpanOf(field).width));
      Check(text.data() >= r.Whole().data() &&
            text.data() + text.size() <= r.Whole().data() + kRecordSize);
    }
    marked += IsMarked(r);
  }
  if (count > 0) {
    file.Load(count);
    file.Load(count + 1);  // past the end reads as zero bytes
  }
  std::vector<int> dropped = CompactInventory(file);
  Check(static_cast<int>(dropped.size()) == marked);
  Check(file.RecordCount() == count - marked);
  Check(fs::file_size(path) == static_cast<std::uintmax_t>(count - marked) * kRecordSize);
  Check(!fs::exists(dir.path / kTempFileName));
  return 0;
}
