// The slide editor's ribbon: home, insert, design, transitions and slideshow tabs.
import { useState } from "react";
import { ArrowDown, ArrowRight, ArrowUp, BarChart3, Circle, Copy, Diamond, EyeOff, Image, Minus, MessageSquare, Plus, Square, Star, Table, Trash2, Triangle, Type, Eye, PenTool, Play, QrCode, FileText, FileDown, Hash, ClipboardCopy, LayoutGrid, Search } from "lucide-react";
import type { Presentation, SlideTransition } from "../../model";
import { appStore } from "../../store";
import { RibbonButton, RibbonGroup, RibbonRow, RibbonStack, RibbonTabs } from "../../ribbon/Ribbon";
import { activeSlide, effectiveIndex, findElement } from "../ops/deck";
import { addChart, addShape, addTable, addTextBox } from "../ops/insert";
import { applyTransitionToAll, addSlide, changeTransition, deleteSlide, duplicateSlide, moveSlide, stripAllNotes, toggleHidden } from "../ops/slide_ops";
import { command, type Command } from "../ops/types";
import { useEd, useEditorApi } from "../frame/editor_context";
import { openPicker } from "../frame/FilePickers";
import { DesignTab } from "./DesignTab";
import { startIndex } from "../present/presenter_state";
import { addDiagram } from "../tools/diagram_ops";
import { copyDeckText, exportHandout, exportHandoutPdf, exportHtml, exportMarkdown, exportPng } from "../export/actions";
import { FontGroup } from "./FontGroup";
import { useTexts } from "../frame/use_texts";
import { keyLabel } from "../../util/key_labels";

const TRANSITIONS: [SlideTransition, string][] = [
  ["none", "None"],
  ["fade", "Fade"],
  ["slideLeft", "Slide Left"],
  ["zoom", "Zoom"],
];

function Small({ title, onClick, children, disabled, testId, pressed, danger }: { title: string; onClick: () => void; children: React.ReactNode; disabled?: boolean; testId?: string; pressed?: boolean; danger?: boolean }) {
  return (
    <button type="button" className={`vm-btn ghost icon-only${pressed ? " active" : ""}${danger ? " danger" : ""}`} aria-pressed={pressed} title={title} aria-label={title} data-testid={testId} disabled={disabled} onClick={onClick}>
      {children}
    </button>
  );
}

export function SlidesRibbon({ presentation: deck }: { presentation: Presentation }) {
  const t = useTexts();
  const api = useEditorApi();
  const [tab, setTab] = useState("home");
  const activeIdx = useEd((s) => s.activeIdx);
  const selectedId = useEd((s) => s.selectedId);
  const sorterOpen = useEd((s) => s.sorterOpen);
  const findOpen = useEd((s) => s.findOpen);
  const slide = activeSlide(deck, { activeIdx });
  const index = effectiveIndex(deck, { activeIdx });
  const selected = findElement(slide, selectedId);
  const run = (c: Parameters<typeof command>[0]) => () => api.run(command(c));
  const can = (c: Command) => c(api.input());
  const store = appStore.getState;
  const count = deck.slides.length;
  const present = (fromFirst: boolean) => () => api.store.setState({ presentFrom: startIndex(deck, index, fromFirst) });

  const tabs = [
    { id: "home", label: t("slides.tabHome") },
    { id: "insert", label: t("slides.tabInsert") },
    { id: "design", label: t("slides.tabDesign") },
    { id: "transitions", label: t("slides.tabTransitions") },
    { id: "slideshow", label: t("slides.tabSlideshow") },
  ];
  const right = (
    <span style={{ display: "flex", gap: 4 }}>
      <button type="button" className="vm-btn ghost" onClick={() => void store().saveActive(true, "pptx")}>PPTX</button>
      <button type="button" className="vm-btn ghost" onClick={() => void store().saveActive(true, "odp")}>ODP</button>
      <button type="button" className="vm-btn ghost" onClick={() => void store().previewActiveAsPdf()}>{t("app.previewSignPdf")}</button>
      <button type="button" className="vm-btn ghost" onClick={() => void store().exportActivePdf()}>PDF</button>
      <button type="button" className="vm-btn ghost" data-testid="slides-export-png-btn" onClick={() => void exportPng(deck, index, t)}>PNG</button>
      <button type="button" className="vm-btn ghost" data-testid="slides-export-html-btn" title={t("slides.exportHtml")} onClick={() => exportHtml(deck, t)}>HTML</button>
      <button type="button" className="vm-btn primary" data-testid="slides-present-btn" onClick={present(false)}>
        <Play size={14} /> {t("slides.present")}
      </button>
    </span>
  );

  return (
    <RibbonTabs tabs={tabs} active={tab} onChange={setTab} rightSlot={right} ariaLabel="Diapreo Ribbon">
      {tab === "home" && (
        <>
          <RibbonGroup label={t("ribbon.slides")}>
            <RibbonButton icon={<Plus size={18} />} label={t("slides.newSlide")} primary testId="slides-new-slide-btn" onClick={run(addSlide)} />
            <RibbonStack>
              <RibbonRow>
                <Small title={t("slides.duplicateSlide")} testId="slides-dup-slide-btn" disabled={!slide} onClick={run(duplicateSlide)}><Copy size={14} /></Small>
                <Small title={t("slides.moveSlideUp")} testId="slides-move-up-btn" disabled={index === 0} onClick={run(moveSlide(-1))}><ArrowUp size={14} /></Small>
                <Small title={t("slides.moveSlideDown")} testId="slides-move-down-btn" disabled={index >= count - 1} onClick={run(moveSlide(1))}><ArrowDown size={14} /></Small>
              </RibbonRow>
              <RibbonRow>
                <Small title={t(slide?.hidden ? "slides.showSlide" : "slides.hideSlide")} testId="slides-hide-btn" pressed={slide?.hidden} disabled={!slide} onClick={run(toggleHidden())}>{slide?.hidden ? <Eye size={14} /> : <EyeOff size={14} />}</Small>
                <Small title={t("slides.deleteSlide")} testId="slides-delete-slide-btn" danger disabled={!can(command(deleteSlide))} onClick={run(deleteSlide)}><Trash2 size={14} /></Small>
                <Small title={t(sorterOpen ? "slides.normalView" : "slides.slideSorter")} testId="slides-sorter-toggle" pressed={sorterOpen} onClick={() => api.store.setState({ sorterOpen: !sorterOpen })}><LayoutGrid size={14} /></Small>
                <Small title={`${t("slides.findPlaceholder")} (${keyLabel("⌘F")})`} testId="slides-find-toggle" pressed={findOpen} onClick={() => api.store.setState({ findOpen: !findOpen })}><Search size={14} /></Small>
              </RibbonRow>
            </RibbonStack>
          </RibbonGroup>
          <RibbonGroup label={t("ribbon.drawing")}>
            <RibbonButton icon={<Type size={18} />} label={t("slides.addText")} testId="slides-add-text-btn" onClick={run(addTextBox)} />
            <RibbonStack>
              <RibbonRow>
                <Small title={t("slides.addRect")} testId="slides-home-rect-btn" onClick={run(addShape("roundedRect"))}><Square size={14} /></Small>
                <Small title={t("slides.addEllipse")} onClick={run(addShape("ellipse"))}><Circle size={14} /></Small>
                <Small title={t("slides.addArrow")} onClick={run(addShape("arrowRight"))}><ArrowRight size={14} /></Small>
              </RibbonRow>
              <RibbonRow>
                <Small title={t("slides.addTable")} onClick={run(addTable)}><Table size={14} /></Small>
                <Small title={t("slides.addImage")} onClick={() => openPicker("slides-image-input")}><Image size={14} /></Small>
              </RibbonRow>
            </RibbonStack>
          </RibbonGroup>
          {selected && <FontGroup deck={deck} element={selected} />}
        </>
      )}
      {tab === "insert" && (
        <>
          <RibbonGroup label={t("ribbon.content")}>
            <RibbonButton icon={<Type size={18} />} label={t("slides.addText")} onClick={run(addTextBox)} />
            <RibbonButton icon={<Table size={18} />} label={t("slides.addTable")} testId="slides-add-table-btn" onClick={run(addTable)} />
            <RibbonButton icon={<BarChart3 size={18} />} label={t("slides.addChart")} testId="slides-add-chart-btn" onClick={run(addChart)} />
            <RibbonButton icon={<Image size={18} />} label={t("slides.addImage")} testId="slides-add-image-btn" onClick={() => openPicker("slides-image-input")} />
          </RibbonGroup>
          <RibbonGroup label={t("ribbon.shapes")}>
            <RibbonStack>
              <RibbonRow>
                <Small title={t("slides.addRect")} testId="slides-add-rect-btn" onClick={run(addShape("rect"))}><Square size={14} /></Small>
                <Small title={t("slides.addEllipse")} testId="slides-add-ellipse-btn" onClick={run(addShape("ellipse"))}><Circle size={14} /></Small>
                <Small title={t("slides.addTriangle")} testId="slides-add-triangle-btn" onClick={run(addShape("triangle"))}><Triangle size={14} /></Small>
                <Small title={t("slides.addDiamond")} testId="slides-add-diamond-btn" onClick={run(addShape("diamond"))}><Diamond size={14} /></Small>
              </RibbonRow>
              <RibbonRow>
                <Small title={t("slides.addStar")} testId="slides-add-star-btn" onClick={run(addShape("star"))}><Star size={14} /></Small>
                <Small title={t("slides.addArrow")} testId="slides-add-arrow-btn" onClick={run(addShape("arrowRight"))}><ArrowRight size={14} /></Small>
                <Small title={t("slides.addCallout")} testId="slides-add-callout-btn" onClick={run(addShape("callout"))}><MessageSquare size={14} /></Small>
                <Small title={t("slides.addLine")} testId="slides-add-line-btn" onClick={run(addShape("line"))}><Minus size={14} /></Small>
              </RibbonRow>
            </RibbonStack>
          </RibbonGroup>
          <RibbonGroup label={t("slides.smartArt")}>
            <RibbonStack>
              <RibbonRow>
                {(["process", "timeline", "kpi", "swot"] as const).map((kind) => (
                  <button key={kind} type="button" className="vm-btn ghost" data-testid={`slides-smartart-${kind}`} onClick={run(addDiagram(kind))}>
                    {t(`slides.smartArt${kind === "kpi" ? "Kpi" : kind === "swot" ? "Swot" : kind[0].toUpperCase() + kind.slice(1)}`)}
                  </button>
                ))}
              </RibbonRow>
            </RibbonStack>
          </RibbonGroup>
          <RibbonGroup label={t("ribbon.suite")}>
            <RibbonButton icon={<QrCode size={18} />} label={t("slides.addQr")} testId="slides-qr-btn" onClick={() => api.store.setState({ qrOpen: true })} />
            <RibbonButton icon={<PenTool size={18} />} label={t("slides.insertCanvas")} onClick={() => void store().openCompanion("Pintrova")} />
          </RibbonGroup>
        </>
      )}
      {tab === "design" && <DesignTab deck={deck} />}
      {tab === "transitions" && (
        <RibbonGroup label={t("ribbon.transition")}>
          <RibbonButton icon={<Play size={18} />} label={t("slides.previewTransition")} testId="slides-preview-transition-btn" onClick={() => api.store.setState((s) => ({ previewCounter: s.previewCounter + 1 }))} />
          <RibbonStack>
            <RibbonRow>
              {TRANSITIONS.map(([id, label]) => (
                <button key={id} type="button" className={`vm-btn ghost${slide?.transition === id ? " active" : ""}`} aria-pressed={slide?.transition === id} data-testid={`slides-transition-${id}`} onClick={run(changeTransition(id))}>
                  {label}
                </button>
              ))}
            </RibbonRow>
            <RibbonRow>
              <button type="button" className="vm-btn ghost" data-testid="slides-transition-all-btn" onClick={run(applyTransitionToAll)}>
                {`${t("slides.applyTransitionAll")} (${count})`}
              </button>
            </RibbonRow>
          </RibbonStack>
        </RibbonGroup>
      )}
      {tab === "slideshow" && (
        <>
        <RibbonGroup label={t("ribbon.startShow")}>
          <RibbonButton icon={<Play size={18} />} label={`${t("slides.present")} (#1)`} primary testId="slides-present-start-btn" onClick={present(true)} />
        </RibbonGroup>
        <RibbonGroup label={t("ribbon.setup")}>
          <RibbonButton icon={slide?.hidden ? <Eye size={18} /> : <EyeOff size={18} />} label={t(slide?.hidden ? "slides.showSlide" : "slides.hideSlide")} active={slide?.hidden} onClick={run(toggleHidden())} />
          <RibbonButton icon={<Trash2 size={18} />} label={t("slides.stripNotes")} title={t("slides.stripNotesHint")} testId="slides-strip-notes-btn" onClick={run(stripAllNotes)} />
          <RibbonButton icon={<FileText size={18} />} label={t("slides.exportHandout")} testId="slides-handout-btn" onClick={() => exportHandout(deck, t)} />
          <RibbonButton icon={<FileDown size={18} />} label={t("slides.exportHandoutPdf")} title={t("slides.exportHandoutPdfHint")} testId="slides-handout-pdf-btn" onClick={() => void exportHandoutPdf(deck, t)} />
          <RibbonButton icon={<Hash size={18} />} label={t("slides.exportMd")} testId="slides-export-md-btn" onClick={() => exportMarkdown(deck, t)} />
          <RibbonButton icon={<ClipboardCopy size={18} />} label={t("slides.copyDeckText")} testId="slides-copy-deck-text-btn" onClick={() => void copyDeckText(deck, t)} />
        </RibbonGroup>
        </>
      )}
    </RibbonTabs>
  );
}
