// Reading back a recorded video file for tests, through FFmpeg's libraries: what its streams are, and its
// decoded pictures and sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct VideoFileInfo {
  std::string Container;  // libavformat's demuxer name, e.g. "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm"
  int VideoStreams = 0, AudioStreams = 0;
  double DurationSeconds = 0;  // the container's
  // The video stream.
  std::string VideoCodec, PixelFormat;  // "h264", "yuv420p"
  int Width = 0, Height = 0;
  double FrameRate = 0;  // frames per second
  std::string ColourPrimaries, ColourTransfer, ColourSpace, ColourRange;  // "bt709", "tv"...
  std::string VideoProfile;  // "High", ... (empty when the codec has none)
  // The audio stream.
  std::string AudioCodec, AudioProfile;  // "aac", "LC"
  int SampleRate = 0, Channels = 0;
};

// Throws std::runtime_error when the file cannot be opened as a media file.
VideoFileInfo ProbeVideoFile(const std::string& path);

struct DecodedVideo {
  std::vector<std::vector<uint8_t>> Pictures;  // R, G, B bytes, top row first, in presentation order
  std::vector<double> PictureSeconds;          // each picture's presentation time
  std::vector<float> Sound;                    // interleaved stereo at the stream's rate
};

// Every picture and all the sound. Throws std::runtime_error.
DecodedVideo DecodeVideoFile(const std::string& path);

// The four-letter types of an MP4 file's top-level boxes, in file order ("ftyp", "moov", "mdat"...).
std::vector<std::string> Mp4TopLevelBoxes(const std::string& path);
