#pragma once

#include <string_view>

// A POSIX file descriptor that is closed when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor();

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes now and tells whether closing succeeded (a late write error shows up here).
    bool Close();
    // Closes the descriptor held and takes fd instead.
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }

  private:
    int fd_;
};

// Writes all of bytes, continuing after partial writes and interruptions; false on an error.
bool WriteAll(int fd, std::string_view bytes);
