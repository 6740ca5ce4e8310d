/*
 * Owns the views and the sound player of a desktop run; making the object hooks them up to the
 * Program.
 */
#pragma once
// The windows of the desktop run: one Qt view per window model of the program.

#include <memory>

#include "app/program.h"

namespace sv {

class StatusView;
class QtSoundPlayer;

namespace view {
class MainWindowView;
class MessageLogView;
class AboutView;
class WebPageView;
class SpectrumView;
class RadioParmsView;
class GlobalParmsView;
class AlertsView;
class HitsView;
class RecordingView;
class TransferProgressView;
}  // namespace view

class Desktop {
 public:
  explicit Desktop(Program& program);
  // Defined in the source file, where the view types are complete, since unique_ptr cannot delete
  // a type that is merely declared.
  ~Desktop();

 private:
  Program& program_;
  std::unique_ptr<QtSoundPlayer> player_;
  // Stays above transfer_, which is built with a pointer to this view: members are made in this
  // order and destroyed in reverse.
  std::unique_ptr<view::MainWindowView> main_;
  std::unique_ptr<view::MessageLogView> log_;
  std::unique_ptr<view::AboutView> about_;
  std::unique_ptr<view::WebPageView> webPage_;
  std::unique_ptr<StatusView> status_;
  std::unique_ptr<view::SpectrumView> spectrum_;
  std::unique_ptr<view::RadioParmsView> radioParms_;
  std::unique_ptr<view::GlobalParmsView> globalParms_;
  std::unique_ptr<view::AlertsView> alerts_;
  std::unique_ptr<view::HitsView> hits_;
  std::unique_ptr<view::RecordingView> recording_;
  std::unique_ptr<view::TransferProgressView> transfer_;
};

}  // namespace sv
