export { SlidesEditor, type SlidesEditorProps } from "./frame/SlidesEditor";
export { SlideCanvas, type SlideCanvasProps } from "./canvas/SlideCanvas";
export { snapToGuides } from "./ops/geometry";
export { buildSteps, moveAnimationStep } from "./ops/arrange";
