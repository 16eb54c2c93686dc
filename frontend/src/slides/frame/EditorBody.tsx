// The editor's frame, top to bottom: hidden file choosers, ribbon, the filmstrip / stage / inspector
// row, the status bar; menus and dialogs above everything.
import { useEffect } from "react";
import type { Presentation } from "../../model";
import { SlidesRibbon } from "../ribbon/SlidesRibbon";
import { ElementInspector } from "../inspector/ElementInspector";
import { CanvasContextMenu } from "../menus/CanvasContextMenu";
import { ElementContextMenu } from "../menus/ElementContextMenu";
import { useEd, useEditorApi } from "./editor_context";
import { FilePickers } from "./FilePickers";
import { Filmstrip } from "./Filmstrip";
import { MasterDialog } from "./MasterDialog";
import { PrintDeck } from "./PrintDeck";
import { Stage } from "./Stage";
import { StatusBar } from "./StatusBar";
import { useEditorKeys } from "./useEditorKeys";
import { PresenterView } from "../present/PresenterView";
import { QrCodeDialog } from "../tools/QrCodeDialog";
import { insertQr } from "../tools/qr_insert";
import { command } from "../ops/types";
import { FindReplaceBar } from "../tools/FindReplaceBar";
import { SlideSorter } from "../tools/SlideSorter";
import { AnimationPane } from "../tools/AnimationPane";
import { SlideCommentsPanel } from "../tools/SlideCommentsPanel";
import { SlideAuditDialog } from "../tools/SlideAuditDialog";
import { fixAll, fixOne, jumpToIssue } from "../tools/audit_ops";

export function EditorBody({ presentation }: { presentation: Presentation }) {
  const api = useEditorApi();
  const showFilmstrip = useEd((s) => s.showFilmstrip);
  const showInspector = useEd((s) => s.showInspector);
  const masterOpen = useEd((s) => s.masterOpen);
  const presentFrom = useEd((s) => s.presentFrom);
  const qrOpen = useEd((s) => s.qrOpen);
  const findOpen = useEd((s) => s.findOpen);
  const sorterOpen = useEd((s) => s.sorterOpen);
  const animPaneOpen = useEd((s) => s.animPaneOpen);
  const commentsOpen = useEd((s) => s.commentsOpen);
  const auditOpen = useEd((s) => s.auditOpen);
  const elementAnims = useEd((s) => s.elementAnims);
  useEditorKeys();
  useEffect(() => () => api.store.setState({ elementMenu: null, canvasMenu: null }), [api]);
  return (
    <section className="vm-editor-host" data-testid="document" data-kind="slides" style={{ display: "flex", flexDirection: "column", minHeight: 0, flex: 1 }}>
      <FilePickers />
      <SlidesRibbon presentation={presentation} />
      {findOpen && <FindReplaceBar presentation={presentation} />}
      {sorterOpen ? (
        <SlideSorter presentation={presentation} />
      ) : (
        <div className="vm-slides-shell">
          {showFilmstrip && <Filmstrip presentation={presentation} />}
          <Stage presentation={presentation} />
          {showInspector && <ElementInspector presentation={presentation} />}
          {animPaneOpen && <AnimationPane presentation={presentation} />}
          {commentsOpen && <SlideCommentsPanel presentation={presentation} />}
        </div>
      )}
      <StatusBar presentation={presentation} />
      <PrintDeck presentation={presentation} />
      <CanvasContextMenu />
      <ElementContextMenu presentation={presentation} />
      {masterOpen && <MasterDialog presentation={presentation} />}
      {auditOpen && (
        <SlideAuditDialog
          presentation={presentation}
          onJump={(slide, element) => api.run(command(jumpToIssue(slide, element)))}
          onFix={(issue) => api.run(command(fixOne(issue)))}
          onFixAll={(issues) => api.run(command(fixAll(issues)))}
          onClose={() => api.store.setState({ auditOpen: false })}
        />
      )}
      {qrOpen && <QrCodeDialog onInsert={(png) => api.run(command(insertQr(png)))} onClose={() => api.store.setState({ qrOpen: false })} />}
      {presentFrom !== null && (
        <PresenterView presentation={presentation} initialIndex={presentFrom} elementAnims={elementAnims} onExit={() => api.store.setState({ presentFrom: null })} />
      )}
    </section>
  );
}
