#pragma once
// The Escape poll of the drawing passes: a press abandons the pass by an exception that the
// picture's caller catches.
#include <exception>
#include <functional>

namespace velda {

class DrawingInterrupted : public std::exception {
public:
    const char* what() const noexcept override { return "drawing interrupted"; }
};

class Interruption {
public:
    Interruption() = default;
    /// `escapePressed` is asked at each poll; a true answer abandons the pass.
    explicit Interruption(std::function<bool()> escapePressed) : m_escape(std::move(escapePressed)) {}
    void poll() const
    {
        if (m_escape && m_escape()) throw DrawingInterrupted();
    }

private:
    std::function<bool()> m_escape;
};

}  // namespace velda
