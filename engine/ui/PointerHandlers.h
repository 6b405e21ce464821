/*
 * Gives each pointer event its own one-method abstract interface, so a component takes on an event
 * by inheriting that interface and overriding its method. All the methods receive the same
 * PointerEventData by const reference, which lets a handler read the pointer's state but not
 * change it for others.
 */
#pragma once

#include "engine/ui/PointerEventData.h"

namespace eng {

// Pointer callbacks that UI components implement. The event system delivers each to every
// enabled component of the chosen object that implements it.

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& data) = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};

// Begin, move and end of a drag are separate interfaces, so a component that needs all three must
// inherit all three.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(const PointerEventData& data) = 0;
};

}  // namespace eng
