// The speech reader shared by the text editor and the PDF viewer.
import { useCallback, useEffect, useRef, useState } from "react";
import { SPEECH_RATES, speechChunks } from "./read_aloud";

export function useReadAloud() {
  const supported = typeof window !== "undefined" && "speechSynthesis" in window && typeof SpeechSynthesisUtterance !== "undefined";
  const [speaking, setSpeaking] = useState(false);
  const [rate, setRate] = useState<number>(1);
  const run = useRef(0);

  const stop = useCallback(() => {
    run.current++;
    if (supported) window.speechSynthesis.cancel();
    setSpeaking(false);
  }, [supported]);

  const speak = useCallback(
    (text: string, language: string): boolean => {
      stop();
      const chunks = speechChunks(text);
      if (!supported || chunks.length === 0) return false;
      const code = language === "tr" ? "tr-TR" : "en-US";
      const prefix = code.slice(0, 2);
      const voice = window.speechSynthesis.getVoices().find((v) => v.lang.startsWith(code) || v.lang.startsWith(prefix));
      const mine = run.current;
      setSpeaking(true);
      const next = (i: number) => {
        if (run.current !== mine) return;
        if (i >= chunks.length) {
          setSpeaking(false);
          return;
        }
        const u = new SpeechSynthesisUtterance(chunks[i]);
        u.lang = code;
        u.rate = rate;
        if (voice) u.voice = voice;
        u.onend = () => next(i + 1);
        u.onerror = () => {
          if (run.current === mine) setSpeaking(false);
        };
        window.speechSynthesis.speak(u);
      };
      next(0);
      return true;
    },
    [rate, stop, supported],
  );

  const toggle = useCallback(
    (text: string, language: string) => {
      if (speaking) stop();
      else speak(text, language);
    },
    [speak, speaking, stop],
  );

  const cycleRate = useCallback(() => {
    setRate((r) => SPEECH_RATES[(SPEECH_RATES.indexOf(r as (typeof SPEECH_RATES)[number]) + 1) % SPEECH_RATES.length]);
  }, []);

  useEffect(() => stop, [stop]);

  return { supported, speaking, rate, cycleRate, speak, stop, toggle };
}
