// The assistant drawer: the local gateway's status, one prompt at a time, and the companions.
import { useEffect, useRef, useState } from "react";
import { RefreshCw, Send, Sparkles, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { getBackend } from "../backend/get_backend";
import { appStore, failureMessage, useAppStore } from "../store";
import { answerInfo, buildAssistRequest, withAnswer } from "./answer";
import { CompanionButtons } from "./CompanionButtons";

interface Answer {
  text: string;
  info: string;
}

export function AiBridgeDrawer() {
  const { t } = useTranslation();
  const reachable = useAppStore((s) => s.bridgeStatus?.ornivelReachable === true);
  const activeKind = useAppStore((s) => s.tabs.find((x) => x.id === s.activeTabId)?.kind);
  const [prompt, setPrompt] = useState("");
  const [answer, setAnswer] = useState<Answer | null>(null);
  const [running, setRunning] = useState(false);
  // An answer that arrives after the drawer closed is dropped.
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const send = async () => {
    if (prompt.trim() === "" || running) return;
    setRunning(true);
    const state = appStore.getState();
    const tab = state.tabs.find((x) => x.id === state.activeTabId);
    try {
      const response = await getBackend().aiAssist(buildAssistRequest(prompt, tab, state.settings));
      if (mounted.current) setAnswer({ text: response.content, info: answerInfo(response) });
    } catch (failure) {
      if (mounted.current) appStore.getState().pushToast("warning", failureMessage(failure));
    } finally {
      if (mounted.current) setRunning(false);
    }
  };

  const insert = () => {
    if (answer === null) return;
    const state = appStore.getState();
    const tab = state.tabs.find((x) => x.id === state.activeTabId);
    const next = tab === undefined ? null : withAnswer(tab.document, answer.text);
    if (next === null) return;
    state.updateActiveDocument(next);
    state.pushToast("success", t("bridges.insertResult"));
  };

  return (
    <aside className="vm-drawer" aria-label={t("bridges.title")} data-testid="ai-bridge-drawer">
      <div className="vm-drawer-header">
        <span style={{ display: "flex", alignItems: "center", gap: 6 }}>
          <Sparkles size={15} color="var(--vm-accent)" />
          {t("bridges.title")}
        </span>
        <button type="button" className="vm-btn ghost icon-only" aria-label={t("app.close")} onClick={() => appStore.getState().setAiDrawerOpen(false)}>
          <X size={14} />
        </button>
      </div>
      <div className="vm-drawer-body">
        <div className="vm-card" style={{ cursor: "default", gap: 8 }}>
          <div style={{ display: "flex", alignItems: "center", gap: 6 }}>
            <span style={{ flex: 1 }}>{t("bridges.ornivelStatus")}</span>
            <span className={`vm-badge ${reachable ? "success" : "warning"}`} data-testid="ai-status-badge">
              {reachable ? t("bridges.connected") : t("bridges.offline")}
            </span>
            <button
              type="button"
              className="vm-btn ghost icon-only"
              title={t("bridges.refresh")}
              aria-label={t("bridges.refresh")}
              onClick={() => void appStore.getState().refreshBridges()}
            >
              <RefreshCw size={13} />
            </button>
          </div>
          <textarea
            className="vm-input"
            rows={4}
            style={{ resize: "vertical", height: "auto", minHeight: 84 }}
            data-testid="ai-prompt-input"
            placeholder={t("bridges.promptPlaceholder")}
            value={prompt}
            onChange={(e) => setPrompt(e.target.value)}
          />
          <button type="button" className="vm-btn primary" data-testid="ai-send-btn" disabled={running} onClick={() => void send()}>
            <Send size={13} />
            {running ? "..." : t("bridges.sendPrompt")}
          </button>
          {answer !== null && answer.text !== "" && (
            <div data-testid="ai-answer">
              <div style={{ whiteSpace: "pre-wrap" }}>{answer.text}</div>
              <div style={{ fontSize: 11, color: "var(--vm-fg-muted)", margin: "4px 0" }}>{answer.info}</div>
              {(activeKind === "writer" || activeKind === "slides") && (
                <button type="button" className="vm-btn" data-testid="ai-insert-btn" onClick={insert}>
                  {t("bridges.insertResult")}
                </button>
              )}
            </div>
          )}
        </div>
        <CompanionButtons />
      </div>
    </aside>
  );
}
