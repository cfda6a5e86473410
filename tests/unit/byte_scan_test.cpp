#include "common/byte_scan.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

namespace hdas::byte_scan {
namespace {

// Two pages, the second one unreadable: a text copied to the end of the first ends right
// at the page edge, so a scan that reads one byte past its end faults.
class PageEdge {
 public:
  PageEdge() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* block =
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return;
    block_ = static_cast<char*>(block);
    if (mprotect(block_ + page_, page_, PROT_NONE) != 0) {
      munmap(block_, 2 * page_);
      block_ = nullptr;
    }
  }
  ~PageEdge() {
    if (block_ != nullptr) munmap(block_, 2 * page_);
  }
  PageEdge(const PageEdge&) = delete;
  PageEdge& operator=(const PageEdge&) = delete;

  bool ready() const { return block_ != nullptr; }
  const char* place(const std::string& text) {
    char* at = block_ + page_ - text.size();
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at;
  }

 private:
  std::size_t page_;
  char* block_ = nullptr;
};

// Random texts of every length from 0 to 300 (fixed seed): spaces, tabs, printable and
// arbitrary bytes (0x80 and above among them), with up to three bytes from `planted` put
// at random places.
template <typename Check>
void for_random_texts(const std::string& planted, Check check) {
  std::mt19937 random(16);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t size = 0; size <= 300; ++size) {
    for (int round = 0; round < 20; ++round) {
      std::string text(size, ' ');
      for (char& c : text) {
        switch (byte(random) % 4) {
          case 0:
            c = ' ';
            break;
          case 1:
            c = '\t';
            break;
          case 2:
            c = static_cast<char>('!' + byte(random) % 94);
            break;
          default:
            c = static_cast<char>(byte(random));
            break;
        }
      }
      if (size != 0) {
        std::uniform_int_distribution<std::size_t> place(0, size - 1);
        for (int plants = byte(random) % 4; plants > 0; --plants) {
          text[place(random)] = planted[static_cast<std::size_t>(byte(random)) % planted.size()];
        }
      }
      check(text);
    }
  }
}

#if defined(HDAS_BYTE_SCAN_SSE2)
TEST(ByteScan, LineStopVectorAgreesWithPlain) {
  PageEdge edge;
  ASSERT_TRUE(edge.ready());
  for_random_texts(std::string("\n\r\x1A\0", 4), [&](const std::string& text) {
    const char* at = edge.place(text);
    ASSERT_EQ(find_line_stop_sse2(at, text.size()), find_line_stop_plain(at, text.size()))
        << "size " << text.size();
  });
}
#endif

// The plain versions, at the page edge, against the obvious answer.
TEST(ByteScan, PlainScansFindTheFirstByteAsked) {
  PageEdge edge;
  ASSERT_TRUE(edge.ready());
  for_random_texts(std::string("\n\r\x1A\0", 4), [&](const std::string& text) {
    const char* at = edge.place(text);
    const std::size_t stop = text.find_first_of(std::string("\n\r\x1A\0", 4));
    const std::size_t lf_or_nul = text.find_first_of(std::string("\n\0", 2));
    const std::size_t blank_end = text.find_first_not_of(" \t");
    ASSERT_EQ(find_line_stop_plain(at, text.size()), std::min(stop, text.size()));
    ASSERT_EQ(find_lf_or_nul(at, text.size()), std::min(lf_or_nul, text.size()));
    ASSERT_EQ(skip_blanks(at, 0, text.size()), std::min(blank_end, text.size()));
  });
}

}  // namespace
}  // namespace hdas::byte_scan
