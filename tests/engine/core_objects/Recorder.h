/*
 * Turns the order of component callbacks into text that a test can match, by adding one line per
 * callback to a journal that the test owns and must keep alive as long as the component can still
 * be called.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Components that write "<object>.<callback>" into a shared journal.
struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  void Clear() { lines.clear(); }
};

class Recorder : public eng::Component {
 public:
  explicit Recorder(Journal& journal, int order = 0) : journal_(journal), order_(order) {}
  // Lower values go first; equal ones keep the order of creation.
  int ExecutionOrder() const override { return order_; }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 protected:
  void Note(const char* what) { journal_.Add(Name() + "." + what); }
  Journal& journal_;

 private:
  int order_;
};
