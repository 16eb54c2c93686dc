// Annotation objects this program wrote into a saved PDF. The view draws its annotations from the
// document's annotation list; the renderer must not draw these objects a second time.

/** What the renderer tells of an annotation object. */
export interface RendererAnnotation {
  id?: unknown;
  subtype?: unknown;
  /** The object's /IT as a name. */
  it?: unknown;
}

/** The intent name that marks an object as written here. */
export const OWN_INTENT = "VelmoraAnnotation";

export function isOwnAnnotation(a: RendererAnnotation): boolean {
  return a.it === OWN_INTENT;
}
