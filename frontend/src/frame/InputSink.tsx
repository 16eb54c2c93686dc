// The keyboard focus of a canvas that is not itself editable: an invisible text field over
// the place where editing would start. Keys the editor maps are handled before they type anything;
// text that comes without a key press it can read (an input method, a compose key, an on-screen
// keyboard, dictation) lands here and starts the editing with all of it, so no first letter is lost.
import { useState, type Ref } from "react";

export interface InputSinkProps {
  sinkRef: Ref<HTMLTextAreaElement>;
  testId: string;
  label: string;
  rect: { x: number; y: number; w: number; h: number };
  /** Whole typed text, once any composition has ended. */
  onText: (text: string) => void;
}

export function InputSink({ sinkRef, testId, label, rect, onText }: InputSinkProps) {
  const [composing, setComposing] = useState(false);
  const take = (field: HTMLTextAreaElement) => {
    const text = field.value;
    field.value = "";
    if (text !== "") onText(text);
  };
  return (
    <textarea
      ref={sinkRef}
      data-testid={testId}
      data-input-sink=""
      aria-label={label}
      autoComplete="off"
      autoCorrect="off"
      autoCapitalize="off"
      spellCheck={false}
      rows={1}
      onCompositionStart={() => setComposing(true)}
      onCompositionEnd={(e) => {
        setComposing(false);
        take(e.currentTarget);
      }}
      onInput={(e) => {
        if (!(e.nativeEvent as InputEvent).isComposing) take(e.currentTarget);
      }}
      // While an input method composes, what it has so far shows over the cell.
      className={`vm-input-sink${composing ? " composing" : ""}`}
      style={{ left: rect.x, top: rect.y, width: Math.max(rect.w, 140), height: rect.h }}
    />
  );
}
