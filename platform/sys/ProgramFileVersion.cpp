/*
 * Reads a four-number version from a 64-bit ELF file. It checks the header, then walks the section
 * headers and looks up each name in the section-name table. It reads the note of the first section
 * named kNoteSection. Any failed read or check returns a default TFileVersion.
 */
#include "platform/sys/VersionInfo.h"

#include <QFile>
#include <cstring>
#include <elf.h>

namespace {

constexpr char kNoteSection[] = ".note.velmora.version";
constexpr char kNoteName[] = "Velmora";
constexpr uint16_t kMaxSections = 4096;

template <class T> bool ReadAt(QFile& file, qint64 offset, T& value) {
  // Needs exactly sizeof value bytes at the offset; a negative offset fails.
  return offset >= 0 && file.seek(offset) && file.read(reinterpret_cast<char*>(&value), sizeof value) == sizeof value;
}

} // namespace

TFileVersion ReadProgramFileVersion(const QString& path) {
  QFile file(path);
  Elf64_Ehdr header;
  // Checks the section count and the entry size, so the offsets computed below rest on sizes this
  // code expects.
  if (!file.open(QIODevice::ReadOnly) || !ReadAt(file, 0, header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shnum > kMaxSections || header.e_shstrndx >= header.e_shnum)
    return {};
  const auto sectionAt = [&](uint16_t index, Elf64_Shdr& section) {
    return ReadAt(file, qint64(header.e_shoff + uint64_t(index) * sizeof(Elf64_Shdr)), section);
  };
  Elf64_Shdr names;
  if (!sectionAt(header.e_shstrndx, names)) return {};
  for (uint16_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    // The comparison includes the terminator, so a longer name with the same start does not match.
    char name[sizeof kNoteSection] = {};
    if (!sectionAt(i, section) || section.sh_name >= names.sh_size ||
        !ReadAt(file, qint64(names.sh_offset + section.sh_name), name) ||
        std::memcmp(name, kNoteSection, sizeof kNoteSection) != 0)
      continue;
    struct {
      Elf64_Nhdr header;
      char name[sizeof kNoteName];
      uint16_t numbers[4];
    } note;
    static_assert(sizeof note == sizeof(Elf64_Nhdr) + 16);
    // The first section with that name decides: a bad note there ends the search and no later
    // section is tried.
    if (section.sh_size < sizeof note || !ReadAt(file, qint64(section.sh_offset), note) ||
        note.header.n_namesz != sizeof kNoteName || note.header.n_descsz != sizeof note.numbers ||
        std::memcmp(note.name, kNoteName, sizeof kNoteName) != 0)
      return {};
    return {note.numbers[0], note.numbers[1], note.numbers[2], note.numbers[3]};
  }
  return {};
}
