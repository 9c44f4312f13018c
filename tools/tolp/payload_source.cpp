/*
 * Hands out an installer's payload as one continuous run, first from the installer file and then
 * from numbered volume files, while summing what it delivers. The caller fills in the file,
 * folder, archive name and first serial, calls StartStoredPayload, and then pulls through the
 * ByteSource or drains the rest. All progress lives in the StoredPayload, so pulling and draining
 * continue from the same place. A fault is not thrown or returned to the reader: the bytes just
 * stop, and `failed` and `fault` tell this apart from a normal end.
 */
#include "payload_source.h"

#include <algorithm>
#include <filesystem>

#include "startup/archive_errors.h"
#include "startup/little_endian.h"

namespace fs = std::filesystem;

namespace {

// Returns false so that a caller can record the fault and leave in one statement. Code 0 marks a
// fault that has no archive error number.
bool Fail(StoredPayload& s, int code, const std::string& text) {
  s.failed = true;
  s.fault.code = code;
  s.fault.text = text;
  return false;
}

// Exactly `count` bytes of the open volume; false at its end or on a read failure.
bool ReadVolume(InputFile& volume, uint8_t* dest, size_t count, std::string& reason) {
  // A read may give fewer bytes than asked for, so the loop goes on until the count is met.
  while (count > 0) {
    size_t got = 0;
    if (!volume.Read(dest, count, got, reason)) return false;
    // Zero bytes without an error means the end of the file; without this test the loop would
    // never finish.
    if (got == 0) return reason = "the file ended early", false;
    dest += got, count -= got;
  }
  return true;
}

// Opens the next volume and tests its serial; the runtime would ask again for a missing or wrong one.
bool OpenNextVolume(StoredPayload& s) {
  const int number = s.volume_number;
  const std::string name = s.archive_name + std::to_string(number) + ".ZEP";
  const std::string path = (fs::path(s.folder) / name).string();
  std::string reason;
  uint8_t head[4] = {};
  const bool opened = s.volume.Open(path, reason);
  // The size is tested before the serial is read, so a file under four bytes goes on to the next
  // test with `head` still zero and is reported as having no serial.
  if (!opened || (s.volume.Size() >= 4 && !ReadVolume(s.volume, head, 4, reason)))
    return Fail(s, 0, "volume " + path + " cannot be read (" + reason + "); the installer would ask for it (message 26)");
  // A volume holding only its serial is refused as well. Each accepted volume thus has at least
  // one data byte, which lets the loop in ReadStored move forward after every opening.
  if (s.volume.Size() <= 4 || LoadLE32(head) != s.serial)
    return Fail(s, 0, "volume " + path + " is not volume " + std::to_string(number) + " of this installer (serial " +
                          (s.volume.Size() < 4 ? std::string("missing") : std::to_string(LoadLE32(head))) +
                          ", expected " + std::to_string(s.serial) + "); the installer would ask for the right one (message 30)");
  s.volume_path = path;
  if (s.volumes) s.volumes->push_back({name, s.serial, s.volume.Size() - 4});
  // A volume with more data than is missing gives only what is missing.
  s.volume_left = std::min(s.volume.Size() - 4, s.missing);
  // Serials run on by one: volume 2 must carry `first_serial`, volume 3 `first_serial` + 1.
  ++s.serial;
  ++s.volume_number;
  return true;
}

// Fills `dest` across the borders between sources. With 1000 payload bytes, 600 of them in the
// installer file, and 300 in volume 2, a call for 700 gives 600 from the file and 100 from the
// volume. The next call for 700 gives the 200 left there and 100 from volume 3. Returns less than
// `count` only at the end of the payload or at a fault; once `failed` is set, every later call
// returns 0.
size_t ReadStored(void* context, uint8_t* dest, size_t count) {
  StoredPayload& s = *static_cast<StoredPayload*>(context);
  size_t done = 0;
  while (done < count && s.missing > 0 && !s.failed) {
    const size_t want = size_t(std::min<uint64_t>(count - done, s.missing));
    size_t got = 0;
    std::string reason;
    if (s.file_left) {
      got = size_t(std::min<uint64_t>(want, s.file_left));
      if (!s.file->ReadAt(s.file_offset, dest + done, got, reason)) {
        Fail(s, 0, "cannot read the file: " + reason);
        break;
      }
      s.file_offset += got;
      s.file_left -= got;
    } else {
      // The next volume is opened only when bytes are still missing, so one that is not needed is
      // never looked for.
      if (s.volume_left == 0 && !OpenNextVolume(s)) break;
      got = size_t(std::min<uint64_t>(want, s.volume_left));
      if (!ReadVolume(s.volume, dest + done, got, reason)) {
        // The part of this piece that did arrive is not counted: `done` and `missing` change only
        // after a complete read.
        Fail(s, kErrorVolumeUnreadable, "volume " + s.volume_path + " cannot be read to its end (" + reason + ")");
        break;
      }
      s.volume_left -= got;
    }
    done += got;
    s.missing -= got;
  }
  // Runs after a fault too, so the checksum covers exactly the bytes counted as delivered.
  UpdateChecksum32(s.sum, dest, done);
  return done;
}

}  // namespace

// Resets the progress, checksum and fault, but leaves the caller's settings and the list in
// `volumes` as they are. It must run before the first read.
void StartStoredPayload(StoredPayload& s, uint64_t offset, uint64_t in_file, uint64_t size) {
  s.size = s.missing = size;
  s.file_offset = offset;
  // The file's part is capped at the payload size; whatever `size` has beyond it must come from
  // volumes.
  s.file_left = std::min(in_file, size);
  s.volume_left = 0;
  s.volume_number = 2;
  s.serial = s.first_serial;
  s.sum = Checksum32Stream();
  s.failed = false;
  s.fault = InstallerFault();
}

// The source keeps a pointer to `s`, so `s` must outlive it and stay at the same address.
ByteSource StoredPayloadSource(StoredPayload& s) { return ByteSource{&s, ReadStored}; }

void DrainStoredPayload(StoredPayload& s) {
  std::vector<uint8_t> scratch(size_t(1) << 20);
  // Zero means the end or a fault, so the caller looks at `failed` afterwards. The bytes are
  // dropped; only the checksum, the volume list and the counters matter here.
  while (ReadStored(&s, scratch.data(), scratch.size()) != 0) {
  }
}

// After a fault this is the number of bytes delivered before it.
uint64_t StoredPayloadDelivered(const StoredPayload& s) { return s.size - s.missing; }
